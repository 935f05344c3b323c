#pragma once
// Connects the DSLR of this camera instance and disconnects it again, in order.
//
// How it works: Connect starts the SDK, takes the n-th camera of the SDK's list, builds the camera
// model and the CameraController, installs the SDK's event handlers, starts the worker, identifies the
// body in the camera-model table and sets the panel up from its row; a 10 s watchdog then checks that
// the camera reported its allowed values. Disconnect ends a running live view first (the real disconnect
// follows 1.5 s later on TIMER_DISCONNECT_RETRY), then removes the handlers, detaches every listener,
// closes the controller (which waits for the worker), releases the camera, ends the SDK and deletes the
// model and the controller. A camera that shuts down by itself ("shutDown" on the worker) is
// disconnected in full on the user-interface thread through the host's posted request; the request
// carries the connection's serial number so that it cannot hit a later connection.
//
// The connection owns the controller, the model, the camera reference and the SDK's start: each is
// released once, by Teardown. Everything but OnModelEvent runs on the user-interface thread.
#include "ActionSource.h"
#include "CDslrConnectionHost.h"
#include "Observer.h"
#include "sdk/CameraSdkAbi.h"

#include <atomic>
#include <memory>
#include <string>

class CameraController;
class CameraModel;

class CDslrConnection : private Observer {
public:
    // The view's timers this class arms (their ids are the view's; it checks they match).
    static constexpr UINT_PTR kWatchdogTimer = 11005;
    static constexpr UINT_PTR kDisconnectRetryTimer = 11016;
    static constexpr UINT kWatchdogMs = 10000;
    static constexpr UINT kDisconnectRetryMs = 1500;

    explicit CDslrConnection(CDslrConnectionHost& host);
    // Tears a living connection down without telling the host's panels (the view is going).
    ~CDslrConnection();
    CDslrConnection(const CDslrConnection&) = delete;
    CDslrConnection& operator=(const CDslrConnection&) = delete;

    // Connects camera number `instance` (1-based) of the SDK's list. A connection still alive is torn
    // down first. False when nothing was connected (the reason is logged or shown).
    bool Connect(int instance);
    // The DSLR part of DisconnectCamera.
    void Disconnect();
    // Tears down at once, without live-view wait, log line or panel change (exit of the view).
    void Close();

    // The settings dialog's OK on a connected camera: the image folder (with `folder`; the download
    // of a live-view session keeps the folder it started with), the TIFF conversion and the raw
    // temperature mode from the host's defaults. Nothing without a camera.
    void ApplySettings(bool folder);

    void OnWatchdog();
    void OnDisconnectRetry();
    // The user-interface thread's side of PostShutDownDisconnect.
    void OnShutDownDisconnect(uint32_t serial);

    bool IsConnected() const { return m_controller != nullptr; }
    // A newer body is connected once identified but reports its lists and current values only later.
    // Ready: it has answered as the watchdog wants it (its ISO or shutter-speed list), and ISO, shutter
    // speed and quality are known (the quality list and the three values), which is what a plan start
    // and the quality selector's refill read. Any thread.
    bool IsCameraReady() const;
    // After each report the camera's thread handed to the user-interface thread: tells the host once per
    // connection that the camera became ready.
    void CheckReady();
    CameraController* Controller() const { return m_controller.get(); }
    CameraModel* Model() const { return m_model.get(); }
    int ModelIndex() const { return m_modelIndex; }
    bool LiveViewSupported() const { return m_liveViewSupported; }
    bool SdkStarted() const { return m_sdkStarted; }
    // The view's action source: the controller listens to it while connected.
    ActionSource& Actions() { return m_actions; }

    // The SDK's save-to value for the image destination (0 camera, 1 PC, 2 both).
    static uint32_t SaveToFor(int imageDest);

private:
    void OnModelEvent(Observable* source, ModelEvent* event) override;
    bool OpenCamera(int instance, CamSdkDeviceInfo& info);
    void IdentifyBody(const std::string& description);
    void FillWhiteBalanceList(int row);
    void SetGeneration(int generation);
    void FillCaptureSettings(const std::string& key);
    void SetCameraClock();
    // The watchdog's second rule: a body that answered but lacks what a start reads is asked again.
    void AskForMissingSettings();
    void Teardown();

    CDslrConnectionHost& m_host;
    ActionSource m_actions;
    std::unique_ptr<CameraModel> m_model;
    std::unique_ptr<CameraController> m_controller;
    CamSdkRef m_camera = nullptr;
    bool m_sdkStarted = false;
    int m_modelIndex = -1;
    bool m_liveViewSupported = false;
    bool m_readyTold = false;
    std::atomic<uint32_t> m_serial{0};
};
