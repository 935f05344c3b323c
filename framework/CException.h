#pragma once
// The framework's exceptions. Like the framework they stand in for, they are thrown as pointers to heap
// objects (`throw new CInvalidArgException`); whoever catches one calls Delete() on it. Only programming
// errors (an index outside a container) and the few places the callers' design expects it raise them;
// ordinary failures are reported through return values.
#include "WindowsFirst.h"

class CException {
public:
    virtual ~CException() = default;
    // Copies the message into `text` (at most `capacity` bytes with the terminating zero).
    virtual BOOL GetErrorMessage(char* text, UINT capacity, UINT* helpContext = nullptr) const;
    void Delete() { delete this; }

protected:
    explicit CException(const char* message) : m_message(message) {}

private:
    const char* m_message;
};

// An argument outside what the callee accepts, e.g. an array index beyond the upper bound.
class CInvalidArgException : public CException {
public:
    CInvalidArgException() : CException("Invalid argument.") {}
};

// An operation the object does not support.
class CNotSupportedException : public CException {
public:
    CNotSupportedException() : CException("Unsupported operation.") {}
};

// Raises the invalid-argument error; the containers' bounds checks end here.
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
