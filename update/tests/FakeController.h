#pragma once
// A fake network controller on the Linux side (sim/controller/fake_controller.py), scripted from a test
// over its control connection. The test executable runs inside the script, which names the control
// address in ZAV_FAKE_CONTROLLER; without it the tests that need a controller skip.
#include <optional>
#include <string>
#include <vector>

class FakeController {
public:
    // The pieces of one answer, sent with a pause between them; nullopt closes without an answer.
    using Answer = std::optional<std::vector<std::string>>;

    struct Report {
        int connections = 0;
        std::vector<std::string> received;
    };

    static bool Available();

    FakeController() = default;
    ~FakeController();
    FakeController(const FakeController&) = delete;
    FakeController& operator=(const FakeController&) = delete;

    // Starts a controller on a loopback address of its own, port 80: the first connection gets `page`,
    // upload n gets uploads[n] (a missing one closes without an answer). With `keepOpen` a connection
    // stays open after its answer until the controller stops.
    bool Serve(const Answer& page, const std::vector<Answer>& uploads, bool keepOpen = false);
    // As Serve, but every upload connection has its first `bytesRead` bytes read and is then neither
    // read nor answered, holding the sender, until the controller stops.
    bool ServeStallingUploads(const Answer& page, int bytesRead);
    // The bytes each connection sent so far.
    Report Fetch() const;
    // Closes the listener; the address then has nobody listening.
    void Stop();
    const std::string& Address() const { return m_address; }

private:
    // Starts a controller with the "serve" script given as a JSON object.
    bool Start(const std::string& script);
    static std::vector<std::string> Ask(const std::string& request);

    std::string m_address;
    bool m_serving = false;
};
