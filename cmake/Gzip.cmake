# titration_install_gzipped(FILE DESTINATION): installs FILE as FILE.gz,
# compressed at build time the way Debian wants documentation compressed
# (scripts/gzip_file.cmake), so the same text always gives the same bytes.
function(titration_install_gzipped input destination)
  get_filename_component(name ${input} NAME)
  set(output_dir ${CMAKE_CURRENT_BINARY_DIR}/gzipped)
  set(output ${output_dir}/${name}.gz)
  file(MAKE_DIRECTORY ${output_dir})
  set(script ${PROJECT_SOURCE_DIR}/cmake/scripts/gzip_file.cmake)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -P ${script}
    DEPENDS ${input} ${script}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(gzipped_${name} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()
