#include "app/gtk/Application.h"

int main(int argc, char** argv) { return tavelo::CtaveloApp().Run(argc, argv); }
