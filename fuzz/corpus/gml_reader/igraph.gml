Creator "igraph version 0.10.4"
Version 1
graph
[
  directed 0
  node
  [
    id 0
    name "x"
    graphics [ x 1 y 2 ]
  ]
  node
  [
    id 1
    name "y"
  ]
  edge
  [
    source 0
    target 1
    weight 2.5
  ]
]
