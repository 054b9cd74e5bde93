#include "run_image.h"

#include <rexxsaa.h>

#include "exit_status.h"
#include "modules.h"
#include "node_table.h"
#include "placed_block.h"
#include "start.h"

namespace launcher {

namespace {

ImageBuffer* loaded_image = nullptr;
ImageBuffer* kept_image = nullptr;  // what holds the interpreter's table of nodes

// The table of nodes of an image in pages of its own (from 256 KiB) is
// offered to the interpreter's expansion in place (placed_block.h): the
// image is then given back around it.
void OfferNodeTable(ImageBuffer* image) {
  if (!ImageMemoryIsMapped(image->capacity())) return;
  if (auto table = interp::NodeTableOf(image->data(), image->size()))
    OfferPlace(image->data() + table->at, table->bytes, interp::kBlockHeadMost);
}

void ReleaseImage() {
  Placed placed = EndOffer();
  if (!loaded_image) return;
  if (placed.start) {
    kept_image = new ImageBuffer;
    kept_image->swap(*loaded_image);
    FreeImageMemoryAround(kept_image->data(), kept_image->capacity(), placed.start, placed.size);
  } else {
    ImageBuffer().swap(*loaded_image);
  }
  loaded_image = nullptr;
}

}  // namespace

int RunImage(const ArgumentString& arguments, const std::string& program_name,
             ImageBuffer* image, const std::string& source, bool release,
             const std::string& environment) {
  if (release) {
    loaded_image = image;
    interp::OnProgramLoaded(ReleaseImage);
    OfferNodeTable(image);
  }
  RXSTRING argument;
  MAKERXSTRING(argument, const_cast<char*>(arguments.text.data()), arguments.text.size());
  char buffer[250];
  RXSTRING result;
  MAKERXSTRING(result, buffer, sizeof buffer);
  SHORT return_code = 0;

  APIRET status = StartImage(arguments.count, &argument, program_name, source, image->data(),
                             image->size(), environment.c_str(), RXCOMMAND, &return_code,
                             &result);
  EndOffer();

  int exit_status = static_cast<int>(status);
  if (status == 0 && result.strptr)
    exit_status = ExitStatusOf(std::string_view(result.strptr, result.strlength));
  if (result.strptr && result.strptr != buffer) RexxFreeMemory(result.strptr);
  return exit_status;
}

}  // namespace launcher
