/*
 * Entry point: runs the application and returns its Run result as the exit status.
 */
#include "app/gtk/Application.h"

int main(int argc, char** argv) { return tavelo::Application().Run(argc, argv); }
