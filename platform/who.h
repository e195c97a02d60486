// Who and where: the operating-system user running the program and the
// computer's name, for records that must say who did something.
#pragma once

#include <string>

namespace qx::who {

// The login name of the user running the program; "unknown" when the
// system gives none.
std::string OperatorName();
// The computer's host name; "unknown" when the system gives none.
std::string HostName();

}  // namespace qx::who
