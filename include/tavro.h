/* TAVRO: analysis of a group of piles joined by a pile cap, as a shared library (libtavro.so).
 *
 * The library has one entry. A front end writes the control file "Names.dat" (25 lines: the
 * version text, then the names of the input data file and of every file of the run) into a
 * working directory, makes that directory the current one and calls ITAVRO once per analysis.
 * The call runs the whole analysis and returns its result code: 0 completed, 4 stopped by a
 * stop request, any other value an error whose message ends the runtime status file.
 *
 * One call at a time per process: the run works on process-wide data.
 */
#ifndef TAVRO_H
#define TAVRO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Runs the analysis described by "Names.dat" in the current working directory. The argument is
 * not used. Returns the result code of the run. */
int32_t ITAVRO(int32_t unused);

/* The same entry under a second name, for front ends that look it up with a leading underscore. */
int32_t _ITAVRO(int32_t unused);

#ifdef __cplusplus
}
#endif

#endif /* TAVRO_H */
