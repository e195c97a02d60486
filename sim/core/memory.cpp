/*
 * Keeps a RAM bank and an EEPROM bank of parameter sets and threshold curve; para() maps any set
 * number other than 0 to PARA1.
 */
#include "sim/core/memory.h"

namespace qxsim {

Memory::Memory(const ParamSet& para0, const ParamSet& para1, const Curve& threshold, int baudCode)
    : baudCode_(baudCode) {
  eeprom_.sets = {para0, para1};
  eeprom_.threshold = threshold;
  // RAM starts as a copy of EEPROM, the same state a power cycle gives.
  ram_ = eeprom_;
}

ParamSet& Memory::para(Store store, int set) { return bank(store).sets[set == 0 ? 0 : 1]; }
const ParamSet& Memory::para(Store store, int set) const { return bank(store).sets[set == 0 ? 0 : 1]; }
Curve& Memory::threshold(Store store) { return bank(store).threshold; }
const Curve& Memory::threshold(Store store) const { return bank(store).threshold; }

void Memory::powerCycle() { ram_ = eeprom_; }

}  // namespace qxsim
