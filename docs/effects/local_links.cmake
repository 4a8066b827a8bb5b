# SPDX-License-Identifier: MIT
# The manual as installed: its pictures sit beside it in effects/, not in
# the build directory the source copy points into.
file(READ ${IN} text)
string(REPLACE "](../build/docs/effects/" "](effects/" text "${text}")
file(WRITE ${OUT} "${text}")
