/*
 * TermSiftAPI: a user dictionary of terms kept in a dictionary directory, and
 * scanning of texts, files and directories for those terms.
 *
 * Calling order: TS_Init first, then any other calls, then TS_Exit. The
 * library keeps one global state. It is safe to call from several threads:
 * calls on the state take one lock and so run one at a time. The last error
 * message and the text a call returns belong to the calling thread; a
 * returned text stays valid until the same thread's next call that returns
 * a text (or its TS_Init/TS_Exit). Every call other than TS_GetLastErrorMsg
 * clears the calling thread's last error message on success and sets it on
 * failure. Calls made before TS_Init (or after TS_Exit) fail.
 *
 * Several processes may use one dictionary directory: saves and loads of
 * "userdict.tsd" take turns through a lock on the directory (a lock file
 * "userdict.lock" in it on Windows; on Linux the directory must therefore be
 * readable), an import or delete applies its change
 * to the dictionary as it is at that moment, and every file the library
 * writes is replaced only once it is complete. An output file that names
 * an input of the same call or the user dictionary is refused.
 * Arguments named "reserved" are ignored; pass 0.
 *
 * Encodings (TS_Init): 0 GBK, 1 UTF-8, 2 BIG5, 3 GBK with traditional
 * characters (scanned exactly like 0). In GBK and BIG5 a byte 0x81-0xFE
 * followed by a trail byte (GBK 0x40-0xFE but 0x7F; BIG5 0x40-0x7E or
 * 0xA1-0xFE) is one character; in UTF-8 a character starts at every byte
 * that is not 0x80-0xBF. A match never starts or ends inside a character.
 * Bytes are never converted: terms and texts are compared byte for byte.
 *
 * Scanning finds leftmost-longest, non-overlapping occurrences of the terms:
 * the earliest starting term wins, the longest one at that start, and the
 * search goes on after its end.
 *
 * User dictionary text (import, delete, export): one entry per line,
 *   term [TAB class [TAB weight]]
 * class defaults to "user", weight (a decimal number) to 1. A trailing CR is
 * dropped, a UTF-8 byte-order mark in front of the first line is skipped,
 * empty lines are skipped, a line with an empty term or a weight that is no
 * finite number is not taken. A later line for the same term replaces an
 * earlier one. The dictionary kept in the directory is the binary file
 * "userdict.tsd"; it records the encoding of its terms, and TS_Init refuses a
 * directory whose dictionary was made for another encoding (0 and 3 mix).
 *
 * Result file (TS_ScanLine, TS_ScanDir; read by TS_ScanResultFilter):
 *   "#termsift result" line, then one line per entry:
 *   unit TAB term TAB class TAB count TAB score
 * where unit is the line number (TS_ScanLine) or the file path (TS_ScanDir),
 * count the occurrences of the term in that unit and score = count * weight.
 * Stat file (TS_ScanStat; read by TS_StatResultFilter):
 *   "#termsift stat" line, then one line per term:
 *   term TAB class TAB count TAB score
 * In every field a backslash, TAB, LF and CR are written as \\, \t, \n, \r,
 * character by character in the encoding: the second byte of a GBK or BIG5
 * character is never escaped, even when it is 0x5C, and a byte that opens a
 * double-byte character without its second byte is written \xHH.
 * Filters keep the entries whose score, rounded to single precision, is at
 * least the threshold, and write them under the same first line.
 *
 * Returned texts use the same escaping in their fields. They stay valid until
 * the next call into the library (other than TS_GetLastErrorMsg). On failure
 * they are empty.
 */
#ifndef TERMSIFT_API_H
#define TERMSIFT_API_H

#include <stdbool.h>

/* On Windows the DLL exports these functions and nothing else; the library
 * (or a stand-in for it) is built with TERMSIFT_BUILD_DLL defined. */
#if defined(_WIN32) && defined(TERMSIFT_BUILD_DLL)
#define TERMSIFT_API __declspec(dllexport)
#elif defined(_WIN32)
#define TERMSIFT_API __declspec(dllimport)
#else
#define TERMSIFT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the dictionary directory (which must exist and be writable) and loads
 * its user dictionary (empty if there is none yet). Returns nonzero on
 * success, 0 on failure (unknown encoding, missing or read-only directory,
 * a directory that cannot be locked, damaged dictionary file, dictionary of
 * another encoding). An import or delete that cannot take the lock fails
 * too: no one changes the dictionary unlocked. */
TERMSIFT_API int TS_Init(const char *dict_dir, int encoding, int reserved);

/* Reason of the last failure, "" when the last call succeeded. */
TERMSIFT_API const char *TS_GetLastErrorMsg(void);

/* Releases everything; the dictionary is already saved. */
TERMSIFT_API void TS_Exit(void);

/* Reads a dictionary text file. replace true: the user dictionary becomes the
 * file's entries; false: they are merged in (replacing class and weight of
 * terms already present). Saves the dictionary. Returns the entries taken,
 * -1 on failure (dictionary unchanged). */
TERMSIFT_API int TS_ImportUserDict(const char *text_file, bool replace, int reserved);

/* Removes the terms of a dictionary text file (class and weight are ignored)
 * and saves. Returns how many terms were removed, -1 on failure. */
TERMSIFT_API int TS_DeleteUserDict(const char *text_file, int reserved);

/* Writes the dictionary as text, in byte order of the terms, every entry with
 * its class and weight. Returns the entries written, -1 on failure. */
TERMSIFT_API int TS_ExportDict(const char *text_file, int reserved);

/* Scans a text file line by line (lines end at LF; numbers start at 1) and
 * writes a result file: per line with hits, one entry per distinct term in
 * order of first occurrence. Returns the entries written, -1 on failure. */
TERMSIFT_API int TS_ScanLine(const char *text_file, const char *result_file, int reserved1, int reserved2);

/* Writes the stat file of every term found by any scan since TS_Init,
 * highest score first (then by term). Returns the terms written, -1 on
 * failure. */
TERMSIFT_API int TS_ScanStat(const char *stat_file, int reserved);

/* Scans every regular file of a directory (of its subdirectories too when
 * recursive is nonzero; symbolic links are never followed), in path order,
 * and writes a result file with each file's top `top` terms by score (all
 * when top < 1). The result file itself is not scanned. The files are
 * scanned on every core (the environment variable TERMSIFT_THREADS, 1 to
 * 1024, sets the number of threads); the result is the same as from one
 * thread. Returns the entries written, -1 on failure. A file (or, when
 * recursive, a subdirectory) that cannot be read makes the call fail: the
 * error message says how many there were and names each with its reason,
 * and nothing is written (TS_ScanDirEx can leave them out instead). */
TERMSIFT_API int TS_ScanDir(const char *dir, const char *result_file, int top, int recursive);

/* Flags of TS_ScanDirEx. */
#define TS_SCAN_RECURSIVE 1        /* subdirectories too */
#define TS_SCAN_SKIP_UNREADABLE 2  /* leave out what cannot be read */

/* TS_ScanDir with flags. With TS_SCAN_SKIP_UNREADABLE, files and
 * subdirectories that cannot be read are left out and the others scanned.
 * When unread_files is not null it receives how many could not be read, on
 * success and failure alike (0 when the call fails before reading). Other
 * flag bits are refused. Returns the entries written, -1 on failure. */
TERMSIFT_API int TS_ScanDirEx(const char *dir, const char *result_file, int top, int flags, int *unread_files);

/* Copies the entries of a result file whose score is at least threshold.
 * Returns the entries kept, -1 on failure (input missing, not a result file
 * or damaged; nothing is written then). */
TERMSIFT_API int TS_ScanResultFilter(const char *result_file, const char *output_file, float threshold);

/* The same for a stat file. */
TERMSIFT_API int TS_StatResultFilter(const char *stat_file, const char *output_file, float threshold);

/* Decodes a "userdict.tsd" file into the dictionary text format. Returns the
 * entries written, -1 on failure (missing or damaged input). */
TERMSIFT_API int TS_Decrypt(const char *dict_file, const char *text_file);

/* Hits in a text, one line each: term TAB class TAB byte offset LF. */
TERMSIFT_API const char *TS_ScanDetail(const char *text, int reserved);

/* Per-term counts of a file, one line each, highest score first:
 * term TAB class TAB count TAB score LF. */
TERMSIFT_API const char *TS_ScanFile(const char *file, int reserved);

/* Hits in a file, one line each: term TAB class TAB byte offset LF. */
TERMSIFT_API const char *TS_ScanFileDetail(const char *file, int reserved);

#ifdef __cplusplus
}
#endif

#endif
