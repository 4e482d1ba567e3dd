# The content check over every content folder that is meant to be valid: the sample content (after its
# pictures are generated) and each fixture under tests/fixtures, unless it is listed here as faulty on
# purpose. A new fixture is checked by default, with the engine demo types that fixtures may use.
set(CHECK_FAULTY_FIXTURES
  check_faulty         # one fault of each kind the check reports (tests/check)
  check_layout         # one layout fault of each kind: what a player would take for bugs (tests/check)
  events               # rows naming a missing sound, a TEXT_ target without text: the sequencer's error paths
  popups               # achievement numbering, hint prices and sheets without pictures the popups must survive
  rooms                # a touch template that does not load, views without pictures: the room builder's faults
  state                # a flag listed twice, a view guarded by an undefined flag: the game state's lookups
  ui_bar               # use entries without "+", items without icons: the bar's fallbacks
  art                  # the generator's input only: one event row, no touch definitions
  sound                # views of places the empty PlaceData does not hold: only the sounds matter
  title                # views whose pictures the headless title tests never draw
  title_state_session  # views whose templates and sounds the session tests never load
  puzzles              # the events fixture's faults, with the puzzles' templates over it
  cutscenes            # an overlay on rooms, never alone; a point that does not parse, paragraphs missing
)
add_test(NAME check.content COMMAND sorelume --check --content ${CMAKE_SOURCE_DIR}/content)
set_tests_properties(check.content PROPERTIES FIXTURES_REQUIRED sample_art)
file(GLOB CHECK_FIXTURES LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/fixtures/*)
foreach(folder IN LISTS CHECK_FIXTURES)
  get_filename_component(name ${folder} NAME)
  if(IS_DIRECTORY ${folder} AND NOT name IN_LIST CHECK_FAULTY_FIXTURES)
    add_test(NAME check.fixture.${name} COMMAND sorelume --check --demo-types --content ${folder})
  endif()
endforeach()
