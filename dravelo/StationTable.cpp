#include "dravelo/StationTable.h"

// As delivered, every station lies at latitude 0, longitude 0.
constinit const StationEntry StationTable[StationCount] = {
    {.latitude = 0, .longitude = 0},  // station 1
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},  // station 10
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},
    {.latitude = 0, .longitude = 0},  // station 20
};
