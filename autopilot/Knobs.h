#pragma once

#include <cstdint>

#include "frame/HostRecords.h"

// Mouse routines of the setting knobs: each returns 1, block or no block.
int32_t HOSTCALL RudderSensitivityUp(uint32_t, uint32_t);
int32_t HOSTCALL RudderSensitivityDown(uint32_t, uint32_t);
int32_t HOSTCALL RudderSensitivityReset(uint32_t, uint32_t);
int32_t HOSTCALL AileronSensitivityUp(uint32_t, uint32_t);
int32_t HOSTCALL AileronSensitivityDown(uint32_t, uint32_t);
int32_t HOSTCALL AileronSensitivityReset(uint32_t, uint32_t);
int32_t HOSTCALL ElevatorSensitivityUp(uint32_t, uint32_t);
int32_t HOSTCALL ElevatorSensitivityDown(uint32_t, uint32_t);
int32_t HOSTCALL ElevatorSensitivityReset(uint32_t, uint32_t);
int32_t HOSTCALL PitchSettingUp(uint32_t, uint32_t);
int32_t HOSTCALL PitchSettingDown(uint32_t, uint32_t);
int32_t HOSTCALL BankSettingUp(uint32_t, uint32_t);
int32_t HOSTCALL BankSettingDown(uint32_t, uint32_t);

