#include "channelrig.h"

std::unique_ptr<IChannelRig> MakeHidrawChannelRig();

std::vector<std::pair<std::string, ChannelRigFactory>> ChannelRigFactories()
{
    return {
        {"hidraw", &MakeHidrawChannelRig},
    };
}
