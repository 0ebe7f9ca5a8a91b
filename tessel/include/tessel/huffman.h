// The adaptive Huffman codec of the wire. There is no code table in a stream: encoder and decoder
// start from the same three-node tree (END_OF_STREAM, ESCAPE) and adapt it after every symbol in
// the same way, so streams interoperate with any peer that follows the same model.
//
// Every call is independent and safe to run on several threads at once; each call starts from a
// fresh model.
#pragma once
#include "tessel/export.h"

extern "C" {

// Decodes input into output until outputLength bytes are produced or an END_OF_STREAM symbol is
// decoded, and returns the number of bytes produced. Never reads past input + inputLength nor
// writes past output + outputLength. When the input runs out (or a malformed stream would grow the
// model past its fixed size) decoding stops and every remaining output byte is set to 0; those
// bytes count as produced. outputLength 0, a null output or an outputLength above INT_MAX returns 0.
TESSEL_EXPORT int Huffman_Read(char* output, unsigned outputLength, const unsigned char* input,
                               int inputLength);

// Encodes length bytes and returns the encoded stream, its byte count in *outputLength (when not
// null). The buffer belongs to the library and to the calling thread: it stays valid until the
// next Huffman_WriteTo or Huffman_Free on the same thread (or the thread's end). Returns null with
// a count of 0 when the buffer cannot be allocated.
TESSEL_EXPORT const char* Huffman_WriteTo(const unsigned char* input, unsigned length,
                                          int* outputLength);

// Frees the calling thread's encoder buffer. Returns 0.
TESSEL_EXPORT int Huffman_Free();

}  // extern "C"
