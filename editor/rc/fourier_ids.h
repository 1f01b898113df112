// Identifiers of page 105, Fourier Recycling, named after the keywords they
// edit.
#pragma once

namespace vendrag_ids::fourier {

// Gives the page and its fields distinct compile-time numbers. They neither follow the order of
// declaration nor form a run, so no field can be reached by counting from its neighbour: niter is
// 1066, nmap 1024.
inline constexpr int dialog = 105;
inline constexpr int niter = 1066;
inline constexpr int nmap = 1024;
inline constexpr int dsfou = 1017;
inline constexpr int etrunc = 1019;
inline constexpr int grid = 1025;
inline constexpr int rvmin = 1068;
inline constexpr int irvout = 1069;
inline constexpr int exfac = 1022;
inline constexpr int peq = 1021;
inline constexpr int idist = 1034;
inline constexpr int iang = 1016;
inline constexpr int ifirst = 1036;
inline constexpr int ilast = 1038;
inline constexpr int iconn = 1043;
inline constexpr int sepmin = 1040;
inline constexpr int sepmax = 1042;

}  // namespace vendrag_ids::fourier
