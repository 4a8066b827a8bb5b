# SPDX-License-Identifier: MIT
# Records one effect's show as a GIF.  The show ends on a PAUSE with no
# input left, so that the picture ends on the new screen (a STOP would
# clear it): status 3, the only one taken for success here.
execute_process(COMMAND ${PLAYER} --display=headless --no-title --record=${GIF} ${SCRIPT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 3)
  message(FATAL_ERROR "recording ${SCRIPT} into ${GIF} ended with status ${status}:\n${out}")
endif()
