#pragma once
// How the platform opens a web address the application has already checked (http or https, no
// control characters): the desktop's opener, or a new browser tab on the web. Logs why it could
// not and returns false.

#include <string>

namespace engine {

class Log;

bool open_with_system(const std::string& url, Log& log);

}  // namespace engine
