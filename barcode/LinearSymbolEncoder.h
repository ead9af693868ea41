// The screen encoders of the linear barcode object: the data of a symbology
// row turned into bar and space widths (bars at even indexes), as the
// printer will print it. Widths are dots before magnification: the wide or
// narrow argument for the symbologies of wide and narrow elements, modules
// for EAN/UPC, Code 128 and Code 93.
//
// Data the symbology cannot carry (a character outside its table, too few
// digits, a Code 128 byte outside the 106 patterns, a PZN whose check is
// 10) gives no elements at all: such a symbol draws no bars.
#pragma once

#include <string>
#include <vector>

// The elements of the row's symbol. Check characters the row computes are
// appended to data (Code 128, Code 93, Code 32 and PZN leave it as it is).
// exp is the magnification, which the gap before an EAN-13 add-on follows.
std::vector<unsigned char> EncodeSymbolElements(int row, int wide, int narrow, int exp, std::string& data);
