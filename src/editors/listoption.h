#pragma once
// One entry of the frame-rate and image-size choosers' option lists: a value the
// device lists (left list) or that may be added (right list).

#include <cstdint>

struct ListOption
{
    int inDeviceList = 0; // 1: in the device's list, shown on the left
    bool isDefault = false;
    int isStandard = 0; // 1: offered always; its remove button is disabled
    // Frame rates: the interval in 100 ns. Image sizes: width in the low 16 bits,
    // height in the high 16 bits.
    uint32_t value = 0;

    // Entries are the same entry when their values are.
    bool operator==(const ListOption& other) const { return value == other.value; }
};
