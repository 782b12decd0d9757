# Warnings for our own targets; third-party headers come in as SYSTEM includes.
function(lc_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)
  if(LC_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
