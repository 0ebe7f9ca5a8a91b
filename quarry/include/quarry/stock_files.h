// Look-ups over the text files of the sys folder, and the day-file dates of the server
// parameters. Each look-up opens its file for the call (its name from quarry/env_var.h), reads it
// front to back and closes it. Tokens are whitespace-separated and cut to 79 characters.
//
// Stock name file: a header line, then records of thirteen tokens; token 4 is the category ID,
// token 6 the stock ID, token 8 the short name, token 13 the status ("9999..." = disabled).
// Code-change file: a first token (sequence number), then records of three tokens: an unused
// token and two codes (at most 11 characters each) naming one stock before and after a change.
// Stock type file: the layout of quarry/group_dir.h (header line, nine-token records); the
// category look-ups read the same records: the category code is the Type token (token 2) and its
// name the Name token (token 9).
#pragma once
#include "quarry/export.h"

extern "C" {
// Value of the file's first token (decimal); 0 when the file cannot be opened.
QUARRY_EXPORT long RdmGetStkFileSeqNo(const char* path);
// 1 when a stock name record has token 6 equal to id, whatever its status; else 0.
QUARRY_EXPORT int RdmIsStockOnExistent(const char* id);
// 0 when a record for id has a status not beginning "9999"; 1 otherwise (also for a missing file).
QUARRY_EXPORT int RdmIsStockDisabled(const char* id);
// Copies the ID of every enabled record into consecutive 16-byte slots of ids (cut to 15
// characters, NUL-filled), stopping when *count slots are filled; with ids null it only counts
// (every enabled record, at most 65535). *count receives the number found. Null count: nothing.
QUARRY_EXPORT void RdmEnumEnableStock(char* ids, unsigned short* count);
// The same, restricted to records whose token 4 equals catg.
QUARRY_EXPORT void RdmEnumStockByCatgID(const char* catg, char* ids, unsigned short* count);
// Copies the short name of id (at most *len bytes with the NUL; *len set to the bytes stored) and
// returns 1; 0 when name or len is null, the file is missing or the ID is not found.
QUARRY_EXPORT int RdmGetStockNameByStkID(const char* id, char* name, unsigned long* len);
// Looks id up in the code-change file; when it equals either code of a record, writes the
// record's first code into id and its second into other (each buffer must hold 12 bytes) and
// returns 1; else 0.
QUARRY_EXPORT int RdmIsStkIDVar(char* id, char* other);
// Name of the first stock type whose Type equals catg (length rule as above); returns 1, or 0
// with *len = 0 when there is none.
QUARRY_EXPORT int RdmGetCatgName(const char* catg, char* name, unsigned long* len);
// Type code of the stock type record at position row (0-based); returns 1, or 0 with *len = 0.
QUARRY_EXPORT int RdmGetCatgID(int row, char* id, unsigned long* len);

// Dates announced in the server parameters (RdmSetSysParam): the decimal texts at offsets 609
// (stk000.dat) and 618 (stk001.dat and stk002.dat) as numbers; 0 when not numeric or not set.
QUARRY_EXPORT int RdmGetLastStk000Date();
QUARRY_EXPORT int RdmGetLastStk001Date();
QUARRY_EXPORT int RdmGetLastStk002Date();
}  // extern "C"
