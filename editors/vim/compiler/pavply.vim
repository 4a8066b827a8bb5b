" SPDX-License-Identifier: MIT
" The script checker as a compiler: pavply --check prints its findings as
" SCRIPT:LINE: error: MESSAGE and SCRIPT:LINE: warning: MESSAGE (and
" SCRIPT: error: MESSAGE when the script itself is missing).  The show's
" files are found beside the script, as when it is played from its own
" folder, and the script is named by its full path so that the quickfix
" list finds it from anywhere.
if exists("current_compiler")
  finish
endif
let current_compiler = "pavply"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet makeprg=cd\ %:p:h:S\ &&\ pavply\ --check\ %:p:S
CompilerSet errorformat=%f:%l:\ %trror:\ %m,%f:%l:\ %tarning:\ %m,%f:\ %trror:\ %m
