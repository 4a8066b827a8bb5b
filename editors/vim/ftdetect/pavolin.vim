" SPDX-License-Identifier: MIT
" Pavolin show scripts: *.SPT in any case.  Vim's own list gives .spt to
" another language, so the file type is set, not only suggested.
autocmd BufRead,BufNewFile *.[sS][pP][tT] set filetype=pavolin
