/*
 * Hands out the one SensorContext, built on the first call.
 */
#include "com232/sensor_context.h"

SensorContext& Sensor() {
  static SensorContext sensor;
  return sensor;
}
