// The station's MQTT settings.
#include "session/mqtt_station.h"

MqttSettings& StationMqttSettings() {
  static MqttSettings settings;
  return settings;
}
