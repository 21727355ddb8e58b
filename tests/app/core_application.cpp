// The one application object of the workbench's logic tests (timers and
// queued signals need one, and Qt allows only one per process).
#include <QCoreApplication>

namespace {

int argc = 1;
char name[] = "workbench_services_test";
char* argv[] = {name, nullptr};
QCoreApplication application(argc, argv);

}  // namespace
