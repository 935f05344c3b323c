#pragma once
// What one build configuration of the updater brings along: the model it may update, the upload
// request it carries and the controller's factory address.
#include "ModelCheck.h"

#include <array>
#include <string_view>

struct UpdaterBuild {
    ModelCheck model;
    std::string_view uploadRequest;
    std::array<unsigned, 4> defaultOctets;
};
