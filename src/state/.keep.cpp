// placeholder until the game state lands
