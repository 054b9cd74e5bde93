#include "run_image.h"

#include <rexxsaa.h>

#include "cmd_environment.h"
#include "exit_status.h"

int RunImage(const ArgumentString& arguments, const std::string& program_name,
             std::vector<char>* image) {
  RXSTRING argument;
  MAKERXSTRING(argument, const_cast<char*>(arguments.text.data()), arguments.text.size());
  RXSTRING instore[2];
  MAKERXSTRING(instore[0], nullptr, 0);
  MAKERXSTRING(instore[1], image->data(), image->size());
  char buffer[250];
  RXSTRING result;
  MAKERXSTRING(result, buffer, sizeof buffer);
  SHORT return_code = 0;

  APIRET status = RexxStart(arguments.count, &argument, program_name.c_str(), instore,
                            kEnvironmentName, RXCOMMAND, nullptr, &return_code, &result);

  int exit_status = static_cast<int>(status);
  if (status == 0 && result.strptr)
    exit_status = ExitStatusOf(std::string_view(result.strptr, result.strlength));
  if (result.strptr && result.strptr != buffer) RexxFreeMemory(result.strptr);
  return exit_status;
}
