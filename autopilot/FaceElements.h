#pragma once

#include "frame/HostRecords.h"

// The face's element records, declared ahead so that FaceElements.cpp can
// list them in drawing order, each next list before the records it names.
extern StaticImageElement faceBackground;
extern NeedleElement rudderSensitivityDrum;
extern NeedleElement aileronSensitivityDrum;
extern NeedleElement elevatorSensitivityDrum;
extern StaticImageElement faceCover;
extern SliderElement pitchIndexBar;
extern SliderElement pitchSettingIndex;
extern NeedleElement bankSettingIndex;
extern NeedleElement horizonBall;
extern SpriteElement horizonBar;
extern NeedleElement vacuumNeedle;
extern IconElement engageSwitch;
extern MovingImageElement upperCard;
extern MovingImageElement lowerCard;
extern StaticImageElement lubberLine;
