#pragma once

// The autopilot's steps at the frame's hook points.
void InstallServo();        // before the face is installed
void StartServo();          // after the mouse list is registered
void RunServoAfterUpdate();
void StopServo();           // before the face is released
