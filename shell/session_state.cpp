/*
 * Holds the one SessionState, built on the first call.
 */
#include "shell/session_state.h"

SessionState& Session() {
  static SessionState session;
  return session;
}
