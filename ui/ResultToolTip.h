// The tooltip of the bit-pattern box: what the pattern of the last GO means,
// or why it failed.
#pragma once

#include <QString>
#include <string>

#include "FloatFormat.h"

// After a successful GO: the pattern in hexadecimal, the exact value stored,
// its class, and, where it differs, what rounding straight to the format gives.
QString SuccessToolTip(const std::string& text, TFloatFormat format);

// After a failed GO: one short line saying why.
QString FailureToolTip(const std::string& text, TFloatFormat format);
