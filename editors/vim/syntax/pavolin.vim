" SPDX-License-Identifier: MIT
" Vim syntax file
" Language: Pavolin show script (.SPT)
"
" The player performs a line only when one of its keywords starts in
" column 1 (in any case: it reads the line in capitals outside quotes);
" a line that starts with a colon is a label, and IF lines follow INPUT.
" It ignores every other line, so those are shown as comments, and a
" keyword or label that does not start in column 1 as an error.  Blanks at
" the end of a label or a jump target are part of it and shown as errors
" too.  pavply --check (:make) says what each of these does.

if exists("b:current_syntax")
  finish
endif

syn case ignore

" Every line the matches below do not take.
syn match pavolinComment /^.*$/ contains=@Spell

syn match pavolinIndented /^\s\+\%(:\|IF\|INPUT\|WAIT\|OPEN\|LOAD\|SHOW\|BOX\|MOUSE ON\|MOUSE OFF\|LOOP\|COLOR\|AT\|CLS\|BAT\|BCHR\|SOUND\|BWID\|BCOL\|BPRNT\|PRINT\|PAUSE\|DELAY\|SHAKE\|CLR\|RETURN\|PAINT\|STOP\|BORDER\|RUN\|CRAWL\|TYPE\).*$/

" The keywords, in the order the player compares them; anything may follow.
syn match pavolinCommand /^\%(INPUT\|WAIT\|OPEN\|LOAD\|SHOW\|BOX\|MOUSE ON\|MOUSE OFF\|LOOP\|COLOR\|AT\|CLS\|BAT\|BCHR\|SOUND\|BWID\|BCOL\|BPRNT\|PRINT\|PAUSE\|DELAY\|SHAKE\|CLR\|RETURN\|PAINT\|STOP\|BORDER\|RUN\|CRAWL\|TYPE\)/ nextgroup=pavolinArguments
syn match pavolinArguments /.*$/ contained contains=pavolinString,pavolinNumber

" Jumps: RETURN :LABEL, and IF k :LABEL after INPUT.
syn match pavolinJump /^\%(RETURN\|IF\)/ nextgroup=pavolinJumpArguments
syn match pavolinJumpArguments /.*$/ contained contains=pavolinTarget
syn match pavolinTarget /:.*$/ contained contains=pavolinTrailing

syn match pavolinLabel /^:.*$/ contains=pavolinTrailing
syn match pavolinTrailing /\s\+$/ contained

syn region pavolinString start=/"/ end=/"/ end=/$/ oneline contained
syn match pavolinNumber /[-+]\=\d\+\%(\.\d*\)\=/ contained

hi def link pavolinComment Comment
hi def link pavolinIndented Error
hi def link pavolinCommand Statement
hi def link pavolinJump Conditional
hi def link pavolinTarget Label
hi def link pavolinLabel Label
hi def link pavolinTrailing Error
hi def link pavolinString String
hi def link pavolinNumber Number

let b:current_syntax = "pavolin"
