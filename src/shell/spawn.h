// Shell commands: an interactive shell, one command, a command's output in
// a buffer, and filtering the current buffer through a command.
#pragma once

int spawncli(int f, int n);
int spawn(int f, int n);
int pipecmd(int f, int n);
int filter(int f, int n);
