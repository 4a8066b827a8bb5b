" SPDX-License-Identifier: MIT
" Pavolin show scripts: :make checks the script with pavply --check and
" fills the quickfix list with its findings.
if exists("b:did_ftplugin")
  finish
endif
let b:did_ftplugin = 1

compiler pavply
" The player ignores every line that is not a command or a label; an
" apostrophe is the usual way to mark one as a comment.
setlocal commentstring='\ %s
let b:undo_ftplugin = "setlocal makeprg< errorformat< commentstring<"
