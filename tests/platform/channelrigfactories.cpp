#include "tests/platform/channelrig.h"

std::unique_ptr<IChannelRig> MakeHidrawChannelRig();
std::unique_ptr<IChannelRig> MakeSimChannelRig();

std::vector<std::pair<std::string, ChannelRigFactory>> ChannelRigFactories()
{
    return {
        {"hidraw", &MakeHidrawChannelRig},
        {"sim", &MakeSimChannelRig},
    };
}
