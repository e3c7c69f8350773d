#pragma once

#include "frame/Platform.h"

extern HWND hostWindow;
extern UINT_PTR servoTimerId;

UINT_PTR StartServoTimer(HWND window, UINT_PTR timerId, UINT intervalMs);
void StopServoTimer(HWND window, UINT_PTR timerId);

// The autopilot's steps at the frame's hook points.
void InstallServo();        // before the face is installed
void StartServo();          // after the mouse list is registered
void RunServoAfterUpdate();
void StopServo();           // before the face is released
