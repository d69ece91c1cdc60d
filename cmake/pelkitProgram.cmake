# pelkit_program(TARGET [DOS_NAME NAME] [TITLE TITLE]): makes of the
# executable TARGET what the build's platform runs, so that one CMakeLists
# serves every build of a program:
#   - for this machine, nothing more: TARGET runs in a window or headless;
#   - with Emscripten, TARGET.html beside TARGET.js and TARGET.wasm, a page
#     that shows the program on a canvas (titled TITLE, by default TARGET);
#   - with the DOS toolchain (dos-toolchain.cmake), NAME.COM with the
#     linked image beside it (NAME.COM.elf), NAME being TARGET in capitals
#     unless DOS_NAME gives one: a DOS file name has at most 8 characters
#     before its extension, is no device's, and is one program's alone in
#     its folder.
# The CMake package (find_package(pelkit)) brings it in; the project's own
# web build uses it for its pages too.
set(_pelkit_program_dir ${CMAKE_CURRENT_LIST_DIR})

# With Emscripten, a program's script is shrunk once it is linked
# (minify.js, beside page.js) when Node.js finds Terser and acorn: Debian's
# node-terser and node-acorn, through NODE_PATH or /usr/share/nodejs. Without
# them the page works the same, only its download is larger.
if(EMSCRIPTEN AND NOT DEFINED PELKIT_WEB_MINIFY)
  find_program(PELKIT_NODE NAMES node nodejs)
  set(_pelkit_node_path /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH})
    set(_pelkit_node_path "$ENV{NODE_PATH}:${_pelkit_node_path}")
  endif()
  if(PELKIT_NODE)
    set(_pelkit_modules "['terser', 'acorn', 'acorn-walk']")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${_pelkit_node_path} ${PELKIT_NODE}
                            -e "for (const m of ${_pelkit_modules}) require.resolve(m)"
                    RESULT_VARIABLE _pelkit_terser_rc OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(PELKIT_NODE AND _pelkit_terser_rc EQUAL 0)
    set(PELKIT_WEB_MINIFY ${CMAKE_COMMAND} -E env NODE_PATH=${_pelkit_node_path} ${PELKIT_NODE})
  else()
    message(STATUS "pelkit: no Terser or acorn for Node.js (Debian's node-terser, node-acorn): "
                   "the pages' scripts are left as Emscripten writes them")
    set(PELKIT_WEB_MINIFY "")
  endif()
endif()

function(pelkit_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DOS_NAME;TITLE" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pelkit_program(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "pelkit_program(${target}): there is no target ${target}")
  endif()

  if(EMSCRIPTEN)
    # The page names the program's script by the name the build gives it;
    # the template is filled in twice: its words now, the file's name once
    # the build's folders are known.
    set(template ${PELKIT_WEB_PAGE_TEMPLATE})
    if(NOT template)
      set(template ${_pelkit_program_dir}/page.html.in)
    endif()
    set(KIT_PAGE_PROGRAM "$<TARGET_FILE_BASE_NAME:${target}>")
    set(KIT_PAGE_TITLE ${arg_TITLE})
    if(NOT KIT_PAGE_TITLE)
      set(KIT_PAGE_TITLE ${target})
    endif()
    # Links in the page's header: the project's own pages link their index.
    set(KIT_PAGE_LINKS "${PELKIT_WEB_PAGE_LINKS}")
    configure_file(${template} ${CMAKE_CURRENT_BINARY_DIR}/pelkit_program/${target}.html.in @ONLY)
    file(GENERATE OUTPUT "$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.html"
         INPUT ${CMAKE_CURRENT_BINARY_DIR}/pelkit_program/${target}.html.in)
    if(PELKIT_WEB_MINIFY)
      set(minify ${PELKIT_WEB_MINIFY_SCRIPT})
      if(NOT minify)
        set(minify ${_pelkit_program_dir}/minify.js)
      endif()
      # Once each link, in a target of its own: a command after the link
      # itself could only be added where TARGET was made.
      set(stamp ${CMAKE_CURRENT_BINARY_DIR}/pelkit_program/${target}.minified)
      add_custom_command(OUTPUT ${stamp}
                         COMMAND ${PELKIT_WEB_MINIFY} ${minify} $<TARGET_FILE:${target}>
                         COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                         DEPENDS ${target} ${minify} VERBATIM)
      add_custom_target(${target}_minified ALL DEPENDS ${stamp})
      # The script is rewritten in place: a new minify.js takes a new link.
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${minify})
    endif()
  elseif(PELKIT_DOS)
    set(name ${arg_DOS_NAME})
    if(NOT name)
      string(TOUPPER "${target}" name)
    endif()
    if(NOT name MATCHES "^[A-Z0-9_-]+$" OR name MATCHES "^.........")
      message(FATAL_ERROR "pelkit_program(${target}): ${name}.COM is no DOS file name (1 to 8 "
                          "capitals, digits, _ or -); give one with DOS_NAME")
    endif()
    # DOS takes these names, whatever the extension, for its devices: the
    # console, the null device, the serial and the printer ports. Running
    # CON.COM reads the keyboard instead of the program.
    if(name MATCHES "^(CON|NUL|AUX|PRN|COM[1-9]|LPT[1-9])$")
      message(FATAL_ERROR "pelkit_program(${target}): ${name} is the name of a DOS device, which "
                          "DOS would open instead of ${name}.COM; give another with DOS_NAME")
    endif()
    # Two programs of one folder may not share a .COM file.
    get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
      get_target_property(dir ${target} BINARY_DIR)
    endif()
    get_property(other GLOBAL PROPERTY "_pelkit_dos_name ${dir}/${name}")
    if(other AND NOT other STREQUAL target)
      message(FATAL_ERROR "pelkit_program(${target}): ${name}.COM is already the file of target "
                          "${other} in the same folder; give one of them another with DOS_NAME")
    endif()
    set_property(GLOBAL PROPERTY "_pelkit_dos_name ${dir}/${name}" ${target})
    # The link rule writes an executable named NAME.COM as the .COM file
    # (dos-link.cmake), beside its ELF image.
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX .COM)
    set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES
                 $<TARGET_FILE:${target}>.elf)
  endif()
endfunction()
