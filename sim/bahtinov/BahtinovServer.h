#pragma once
// The analysis server's object: keeps the record the client set, analyses the picture it names with
// BahtinovPatternFinder, writes the three graphs beside it and hands the results back in the record.
//
// Graphs, all the size of the analysed picture: "Data1" the picture with the three spikes drawn in and
// the crossing marked; "Data2" the picture with the central spike and its parallel through the crossing
// (the gap the user closes); "Data3" the picture reduced to its bright pixels, with the crossing marked.
// CrossX/CrossY give the crossing in their pixels.
//
// Results: Status 0 valid, 1 picture unreadable, 2 no three spikes found, 3 aperture zero;
// FocusError1 the focus error in millimetres from the usual Bahtinov relation
// (32/9 x focal ratio x offset on the sensor), FocusError2 the offset in pixels, Direction 1 when the
// offset is positive (see BahtinovPatternFinder).
//
// For tests: each call is appended to the file named by $ZAVBAHTINOV_JOURNAL (method names, one per
// line), and a method named in the comma list $ZAVBAHTINOV_FAIL returns E_FAIL without acting.
#include "BahtinovAnalyzerAbi.h"
#include "BahtinovPatternFinder.h"

#include <atomic>
#include <string>

class BahtinovServer : public IBahtinovAnalyzer {
public:
    BahtinovServer();
    BahtinovServer(const BahtinovServer&) = delete;
    BahtinovServer& operator=(const BahtinovServer&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

    HRESULT STDMETHODCALLTYPE GetParams(BahtinovParams* params) override;
    HRESULT STDMETHODCALLTYPE SetParams(BahtinovParams params) override;
    HRESULT STDMETHODCALLTYPE Analyze() override;
    HRESULT STDMETHODCALLTYPE Recalibrate() override;
    HRESULT STDMETHODCALLTYPE Reset() override;

    // Live objects (for DllCanUnloadNow).
    static long LiveObjects() { return s_live; }

private:
    virtual ~BahtinovServer();
    // Journals the call; false when the test asked this method to fail.
    static bool Enter(const char* method);
    static std::string GraphPath(const std::string& path, const char* suffix);
    void WriteGraphs(const GreyPicture& picture);

    std::atomic<ULONG> m_references{1};
    BahtinovParams m_params{};
    std::string m_imagePath;
    BahtinovPatternFinder m_finder;
    SpikePattern m_last;
    static std::atomic<long> s_live;
};
