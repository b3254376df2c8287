#pragma once
#include <string>

// Writes `format` with its "{0}" replaced by `value` into `out`, reusing
// out's storage: labels that change while playing allocate nothing once
// warmed up. A format without "{0}" is written as it stands.
void FormatNumberInto(std::string& out, const std::string& format, int value);
