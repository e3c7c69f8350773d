#pragma once

#include "frame/Platform.h"
#include "frame/HostRecords.h"

extern ModuleVariable engageVar;

void InitializeServoVariables();
double EngineDriveFactor();
void CALLBACK ServoTick(HWND window, UINT message, UINT_PTR timerId, DWORD systemTime);
