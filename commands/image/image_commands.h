#pragma once
// The image commands, plugin "image". Images live in the calling web view's resource table.
//   new         {rgba, width, height}  adds the image as given; answers its resource id.
//                                      Dimensions whose byte count width x height x 4 does
//                                      not fit the address space are refused.
//   from_bytes  {bytes}                always fails: this program decodes no image files
//   from_path   {path}                 always fails, as from_bytes
//   size        {rid}                  {width, height} of the image
//   rgba        {rid}                  its bytes as an array of numbers
// An id that the caller's table does not hold as an image: "The resource id N is invalid.".

#include "commands/command.h"

namespace commands {

const Family& image_family();

}  // namespace commands
