/*
 * The loop starts out stopped, with no reply and no decoded frame.
 */
#include "shell/loop_flags.h"

std::int32_t stop_flag = 1;
std::int32_t rx_flag = 0;
std::int32_t graph_flag = 0;
