// The user and host names on a POSIX system.
#include "platform/who.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace qx::who {

std::string OperatorName() {
  // The account the process runs as; LOGNAME/USER can be set to anything.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
    return pw->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return "unknown";
}

std::string HostName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "unknown";
  return name.data();
}

}  // namespace qx::who
