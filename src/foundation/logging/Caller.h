#pragma once

// The caller tag of a log line is the bare name of the operation the call is
// written in. Call sites pass TARN_CALLER; inside a lambda, where __func__ is
// "operator()", capture it first:
//     auto caller = TARN_CALLER;  [caller] { LogWarning(logger, "x", caller); }
// Coroutine bodies keep their own name, so TARN_CALLER works there directly.
#define TARN_CALLER (static_cast<const char*>(__func__))
