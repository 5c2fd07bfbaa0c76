# Writes OUTPUT, a C++ source defining history::lab_schema::Migrations() with
# the text of each of FILES ("|"-separated, in order) as a raw string.
string(REPLACE "|" ";" files "${FILES}")
set(delimiter "lab_sql")
set(body "")
foreach(file IN LISTS files)
  get_filename_component(version ${file} NAME_WE)
  file(READ ${file} sql)
  string(FIND "${sql}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} contains the raw string's end )${delimiter}\"")
  endif()
  string(APPEND body "    {\"${version}\", R\"${delimiter}(${sql})${delimiter}\"},\n")
endforeach()
file(WRITE ${OUTPUT}
  "// Made by embed_sql.cmake from history/lab_schema/*.sql: edit those.\n"
  "#include \"history/lab_schema.h\"\n\n"
  "namespace history::lab_schema {\n\n"
  "std::span<const Migration> Migrations() {\n"
  "  static constexpr Migration kMigrations[] = {\n${body}  };\n"
  "  return kMigrations;\n"
  "}\n\n"
  "}  // namespace history::lab_schema\n")
