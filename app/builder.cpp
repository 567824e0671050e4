#include "app/builder.h"

#include "bridge/invoke_key.h"

namespace app {

Builder::Builder() : invoke_key_(bridge::draw_invoke_key()) {}

}  // namespace app
