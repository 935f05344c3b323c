/*
 * Runs a device chooser through late-bound COM calls and hands back the ProgID it answers. The
 * calls build on each other: the object is created, its DeviceType is put, then Choose is invoked
 * with the preselection. A failure before Choose gives Unavailable, a failure of Choose itself
 * gives CallFailed.
 */
#include "CAscomChooser.h"

#include "ComBstr.h"
#include "ComPtr.h"
#include "ComVariant.h"
#include "DispatchCall.h"

namespace {

constexpr const char* kChooserProgId = "DriverHelper.Chooser";

// The argument only borrows the string and is not cleared after use, so the ComBstr behind `text`
// must outlive the Invoke call.
VARIANTARG BstrArgument(BSTR text)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = text;
    return argument;
}

}  // namespace

CAscomChooser::Result CAscomChooser::Choose(const char* deviceType, const std::string& preselection,
                                            std::string& chosen)
{
    chosen.clear();
    ComPtr<IDispatch> chooser;
    if (FAILED(DispatchCall::CreateFromProgId(kChooserProgId, CLSCTX_INPROC_SERVER, chooser)) || !chooser)
        return Result::Unavailable;
    DISPID deviceTypeId = DISPID_UNKNOWN;
    if (FAILED(DispatchCall::IdOfName(chooser.Get(), "DeviceType", LOCALE_SYSTEM_DEFAULT, deviceTypeId)))
        return Result::Unavailable;
    ComBstr type(deviceType);
    VARIANTARG argument = BstrArgument(type.Get());
    if (FAILED(DispatchCall::Invoke(chooser.Get(), deviceTypeId, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT,
                                    &argument, 1, nullptr)))
        return Result::Unavailable;
    DISPID chooseId = DISPID_UNKNOWN;
    if (FAILED(DispatchCall::IdOfName(chooser.Get(), "Choose", LOCALE_SYSTEM_DEFAULT, chooseId)))
        return Result::Unavailable;
    ComBstr current(preselection);
    argument = BstrArgument(current.Get());
    ComVariant answer;
    if (FAILED(DispatchCall::Invoke(chooser.Get(), chooseId, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &argument, 1,
                                    answer.Receive())))
        return Result::CallFailed;
    // An answer of another type leaves `chosen` as cleared at the start, and the result is still
    // Chosen.
    if (answer.Get().vt == VT_BSTR)
        chosen = ComBstr::ToAnsi(answer.Get().bstrVal);
    return Result::Chosen;
}
