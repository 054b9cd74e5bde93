#include "run_image.h"

#include <rexxsaa.h>

#include "exit_status.h"
#include "modules.h"
#include "start.h"

namespace launcher {

namespace {

ImageBuffer* loaded_image = nullptr;

void ReleaseImage() {
  if (loaded_image) ImageBuffer().swap(*loaded_image);
  loaded_image = nullptr;
}

}  // namespace

int RunImage(const ArgumentString& arguments, const std::string& program_name,
             ImageBuffer* image, const std::string& source, bool release) {
  if (release) {
    loaded_image = image;
    interp::OnProgramLoaded(ReleaseImage);
  }
  RXSTRING argument;
  MAKERXSTRING(argument, const_cast<char*>(arguments.text.data()), arguments.text.size());
  char buffer[250];
  RXSTRING result;
  MAKERXSTRING(result, buffer, sizeof buffer);
  SHORT return_code = 0;

  APIRET status = StartImage(arguments.count, &argument, program_name, source, image->data(),
                             image->size(), RXCOMMAND, &return_code, &result);

  int exit_status = static_cast<int>(status);
  if (status == 0 && result.strptr)
    exit_status = ExitStatusOf(std::string_view(result.strptr, result.strlength));
  if (result.strptr && result.strptr != buffer) RexxFreeMemory(result.strptr);
  return exit_status;
}

}  // namespace launcher
