#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/journal_command.h"

int main(int argc, char** argv) {
  // The SQL drivers are plugins; Qt finds them through the application.
  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return vemo::RunJournalCommand(args, stdout, stderr);
}
