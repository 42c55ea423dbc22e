// The data builder's res/ folder that the benchmarks read (the working
// folder's res/ when the build has no data builder).
#pragma once

#ifdef VARNELO_RES_DIR
constexpr char kResDir[] = VARNELO_RES_DIR;
#else
constexpr char kResDir[] = "res";
#endif
