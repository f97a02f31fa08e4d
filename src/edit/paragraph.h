// Paragraphs: runs of lines that are not blank, between blank lines (empty
// or only spaces and tabs). Moving over them, and filling one to the fill
// column.
#pragma once

int forwpara(int f, int n);  // "forward-paragraph"
int backpara(int f, int n);  // "backward-paragraph"
int fillpara(int f, int n);  // "fill-paragraph"
