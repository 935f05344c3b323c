#pragma once
// An owned VARIANT (VariantClear on destruction), and the owner of a safe array handed to a caller.
#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <string>

class ComVariant {
public:
    ComVariant() { VariantInit(&m_value); }
    ~ComVariant() { VariantClear(&m_value); }
    ComVariant(const ComVariant&) = delete;
    ComVariant& operator=(const ComVariant&) = delete;

    const VARIANT& Get() const { return m_value; }
    // Cleared and ready to be filled (a result out-parameter).
    VARIANT* Receive()
    {
        VariantClear(&m_value);
        return &m_value;
    }
    // Changes the value in place to `type`; false (and the value untouched) when it cannot.
    bool ChangeTo(VARTYPE type);
    // Hands the safe array over to the caller; the variant is empty afterwards.
    SAFEARRAY* DetachArray();

private:
    VARIANT m_value;
};

struct SafeArrayDestroyer {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
// A safe array handed to a caller, who owns it.
using SafeArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDestroyer>;
