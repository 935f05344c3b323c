#pragma once
// The web stub's run: it fetches the real setup (a full stub with its package) from the address in its
// own package, or takes a copy lying beside it, and runs it through the ordinary setup run, but only
// when the setup carries the same web token and its SHA-256 digest equals the one in the web stub's
// own package. A downloaded setup that fails either test is deleted and never run.
#include <string>

// The message for a setup that may not run ("" when it may): a token mismatch or an HTML error page.
std::string CheckDownloadedSetup(const std::string& setup, const std::string& location, bool downloaded);
void DownloadAndRunSetup(const std::string& work, const std::string& base, const std::string& name);
